#include "DeathMenu.h"

cDeathMenu::cDeathMenu(cInit* apInit) : iUpdateable("NumericalPanel"), mpInit(apInit) {}

cDeathMenu::~cDeathMenu() = default;
