/*
 * Tests class descent and finds or makes a member's documentation entry.
 */
#include "luabind/ClassInfo.h"

namespace luabind {

bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* cls = this; cls != nullptr; cls = cls->base) {
    if (cls == &other) return true;
  }
  return false;
}

MemberDoc& ClassInfo::Doc(MemberDoc::Kind kind, const std::string& memberName) {
  for (MemberDoc& doc : members) {
    if (doc.kind == kind && doc.name == memberName) return doc;
  }
  // The reference holds only until another entry is added, as growth may move the vector's
  // elements.
  return members.emplace_back(MemberDoc{kind, memberName, {}, nullptr, false});
}

}  // namespace luabind
