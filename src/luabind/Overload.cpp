/*
 * Stores the data that bound callables share and anchors their base class's vtable.
 */
#include "luabind/Overload.h"

#include <utility>

namespace luabind {

Overload::Overload(const Function& owner, int paramCount, Signature doc)
    : owner_(owner), paramCount_(paramCount), doc_(std::move(doc)) {}

Overload::~Overload() = default;

}  // namespace luabind
