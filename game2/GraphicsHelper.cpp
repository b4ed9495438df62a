#include "GraphicsHelper.h"

cGraphicsHelper::cGraphicsHelper(cInit* apInit) : mpInit(apInit) {}
cGraphicsHelper::~cGraphicsHelper() = default;
void cGraphicsHelper::DrawLoadingScreen(const kes::tString&) {}
