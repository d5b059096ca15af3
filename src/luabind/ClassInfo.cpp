#include "luabind/ClassInfo.h"

namespace luabind {

MemberDoc& ClassInfo::Doc(MemberDoc::Kind kind, const std::string& memberName) {
  for (MemberDoc& doc : members) {
    if (doc.kind == kind && doc.name == memberName) return doc;
  }
  return members.emplace_back(MemberDoc{kind, memberName, {}, nullptr, false});
}

}  // namespace luabind
