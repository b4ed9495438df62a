#include "Notebook.h"

cNotebook::cNotebook(cInit* apInit) : iUpdateable("Notebook"), mpInit(apInit) {}

cNotebook::~cNotebook() = default;
