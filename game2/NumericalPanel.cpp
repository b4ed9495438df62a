#include "NumericalPanel.h"

cNumericalPanel::cNumericalPanel(cInit* apInit) : iUpdateable("NumericalPanel"), mpInit(apInit) {}

cNumericalPanel::~cNumericalPanel() = default;
