#include "Inventory.h"

cInventory::cInventory(cInit* apInit) : iUpdateable("Inventory"), mpInit(apInit) {}

cInventory::~cInventory() = default;
