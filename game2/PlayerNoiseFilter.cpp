#include "PlayerNoiseFilter.h"

cPlayerNoiseFilter::cPlayerNoiseFilter(cInit* apInit) : mpInit(apInit) {}
cPlayerNoiseFilter::~cPlayerNoiseFilter() = default;
void cPlayerNoiseFilter::Update(float) {}
void cPlayerNoiseFilter::Draw() {}
