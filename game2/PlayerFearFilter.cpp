#include "PlayerFearFilter.h"

cPlayerFearFilter::cPlayerFearFilter(cInit* apInit) : mpInit(apInit) {}
void cPlayerFearFilter::SetActive(bool) {}
void cPlayerFearFilter::Update(float) {}
void cPlayerFearFilter::Reset() {}
