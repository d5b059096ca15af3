/*
 * Collects registration functions and runs them in the order added, all together or singly by
 * index. An exception from an entry passes to the caller and ends the run.
 */
#include "luabind/RegistrationList.h"

#include <stdexcept>
#include <utility>

namespace luabind {

RegistrationList& RegistrationList::Add(Entry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

RegistrationList& RegistrationList::Append(const RegistrationList& other) {
  entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
  return *this;
}

void RegistrationList::RunEntry(LuaState& state, int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("no registration entry " + std::to_string(index));
  entries_[static_cast<std::size_t>(index)](state);
}

void RegistrationList::Run(LuaState& state, const Progress& progress) const {
  for (int index = 0; index < Count(); ++index) {
    RunEntry(state, index);
    // Reported after the entry has run, so three entries give (1, 3), (2, 3) and (3, 3).
    if (progress) progress(index + 1, Count());
  }
}

}  // namespace luabind
