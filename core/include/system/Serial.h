#pragma once
// Creation serials: a number that counts up with every object that asks for one. Objects that
// must be put in an order (draws grouped by texture, material or clip region) are ordered by it,
// which is the same in every run; their addresses are not, since other threads' allocations
// move them.

namespace kes {

/// The next serial, from 1; safe to call from any thread.
unsigned long NextSerial();

/// The serial of an object that keeps one (GetSerial()); 0 for none.
template <class T>
unsigned long SerialOf(const T* apObject) {
  return apObject != nullptr ? apObject->GetSerial() : 0;
}

}  // namespace kes
