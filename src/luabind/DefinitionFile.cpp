/*
 * Turns a Registry into the text of a Lua annotation file. Write emits the header, the namespace
 * tables and the global functions, then classes and enumerations merged into one list sorted by
 * name. WriteClass and the global function loop share WriteFunction, and both rely on FunType and
 * Results to spell signatures. Types are written by calling the describers stored in each
 * Signature with the registry, so the classes should be registered before Write runs. The text is
 * built in memory and returned as one string.
 */
#include "luabind/DefinitionFile.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <variant>
#include <vector>

namespace luabind {
namespace {

// The pointers refer into cls.members, so they hold only while that vector is unchanged. Sorting
// by name makes the output independent of the order of registration.
std::vector<const MemberDoc*> MembersOf(const ClassInfo& cls, MemberDoc::Kind kind) {
  std::vector<const MemberDoc*> members;
  for (const MemberDoc& member : cls.members) {
    if (member.kind == kind) members.push_back(&member);
  }
  std::sort(members.begin(), members.end(),
            [](const MemberDoc* a, const MemberDoc* b) { return a->name < b->name; });
  return members;
}

// lua-language-server has no annotation for these.
bool Annotated(const std::string& op) { return op != "eq" && op != "lt" && op != "le"; }

}  // namespace

std::string DefinitionFile::Write(const Registry& registry) {
  std::ostringstream out;
  out << "---@meta\n"
         "-- The host classes scripts reach, as registered with the Lua state.\n";
  for (const std::string& name : registry.Namespaces()) out << "\n" << name << " = {}\n";

  // The registry's own list stays in its order; only these borrowed pointers are sorted.
  std::vector<const FunctionDoc*> functions;
  for (const auto& function : registry.GlobalFunctions()) functions.push_back(function.get());
  std::sort(functions.begin(), functions.end(),
            [](const FunctionDoc* a, const FunctionDoc* b) { return a->luaName < b->luaName; });
  for (const FunctionDoc* function : functions) {
    out << "\n";
    if (!function->description.empty()) out << "---" << function->description << "\n";
    WriteFunction(out, registry, function->luaName, function->overloads, {});
  }

  // Classes and enumerations by name, so a class comes before its nested ones.
  using Item = std::variant<const ClassInfo*, const EnumDoc*>;
  // One list of both kinds lets a single sort interleave them: "engine.A" comes before
  // "engine.A.B" because a prefix compares as smaller, whichever of the two is the enumeration.
  std::vector<std::pair<std::string, Item>> items;
  for (const auto& cls : registry.Classes()) items.emplace_back(cls->luaName, cls.get());
  for (const auto& doc : registry.Enums()) items.emplace_back(doc->luaName, doc.get());
  // Compares names alone; comparing whole pairs would fall back on the variant's pointer values
  // for equal names.
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, item] : items) {
    if (std::holds_alternative<const ClassInfo*>(item)) {
      WriteClass(out, registry, *std::get<const ClassInfo*>(item));
    } else {
      WriteEnum(out, *std::get<const EnumDoc*>(item));
    }
  }
  return out.str();
}

// The annotation lines have to stay directly above the table assignment, since the language server
// attaches such a block to the statement that follows it. Static properties and functions come
// after that assignment because they are fields of the table.
void DefinitionFile::WriteClass(std::ostream& out, const Registry& registry, const ClassInfo& cls) {
  out << "\n";
  if (!cls.description.empty()) out << "---" << cls.description << "\n";
  out << "---@class " << cls.luaName;
  if (cls.base != nullptr) out << " : " << cls.base->luaName;
  out << "\n";
  // Constructors become overloads of the class itself, written without a self parameter because
  // scripts call the class table.
  for (const MemberDoc* constructor : MembersOf(cls, MemberDoc::Kind::Constructor)) {
    for (const Signature& signature : constructor->overloads) {
      out << "---@overload " << FunType(registry, signature, {}) << "\n";
    }
  }
  for (const MemberDoc* op : MembersOf(cls, MemberDoc::Kind::Operator)) {
    if (!Annotated(op->name)) continue;
    // Different host overloads can describe themselves with the same Lua types, for example two
    // numeric types that both read as number. The set drops the repeated line, while the output
    // keeps the order of the overloads.
    std::set<std::string> lines;
    for (const Signature& signature : op->overloads) {
      std::string line = "---@operator " + op->name;
      // The annotation names only the operand that is not the class. For a class V, both (V,
      // number) and (number, V) give "(number)", and (V, V) gives "(V)" because the first operand
      // matches and the second is taken. A signature with one parameter gets no parentheses.
      if (signature.params.size() > 1) {
        const Signature::Param& other = signature.params[0].type(registry) == cls.luaName
                                            ? signature.params[1]
                                            : signature.params[0];
        line += "(" + other.type(registry) + ")";
      }
      line += ": " + Results(registry, signature);
      if (lines.insert(line).second) out << line << "\n";
    }
  }
  for (const MemberDoc* property : MembersOf(cls, MemberDoc::Kind::Property)) {
    out << "---@field " << property->name << " " << property->type(registry)
        << (property->writable ? "" : " read-only") << "\n";
  }
  out << cls.luaName << " = {}\n";

  // Static properties are assignments on the class table rather than fields of its instances, so
  // each needs its own type line and a nil placeholder.
  for (const MemberDoc* property : MembersOf(cls, MemberDoc::Kind::StaticProperty)) {
    out << "\n";
    if (!property->writable) out << "---Read-only.\n";
    out << "---@type " << property->type(registry) << "\n"
        << cls.luaName << "." << property->name << " = nil\n";
  }
  // The colon in the name makes self implicit in the declaration, so the parameter lines leave it
  // out. The class name is passed along because further overloads are written as function types,
  // which must spell self out.
  for (const MemberDoc* method : MembersOf(cls, MemberDoc::Kind::Method)) {
    out << "\n";
    WriteFunction(out, registry, cls.luaName + ":" + method->name, method->overloads, cls.luaName);
  }
  for (const MemberDoc* method : MembersOf(cls, MemberDoc::Kind::StaticMethod)) {
    out << "\n";
    WriteFunction(out, registry, cls.luaName + "." + method->name, method->overloads, {});
  }
}

// Writes a table constructor, one "name = value," line per entry; an enumeration without values
// still gives a valid empty table.
void DefinitionFile::WriteEnum(std::ostream& out, const EnumDoc& doc) {
  out << "\n---@enum " << doc.luaName << "\n" << doc.luaName << " = {\n";
  for (const auto& [name, value] : doc.values) out << "  " << name << " = " << value << ",\n";
  out << "}\n";
}

// The first overload becomes the declaration with its parameter and return lines, and the others
// become overload lines above it. The list must not be empty, because front() is undefined on an
// empty vector.
void DefinitionFile::WriteFunction(std::ostream& out, const Registry& registry,
                                   const std::string& qualifiedName,
                                   const std::vector<Signature>& overloads,
                                   const std::string& selfType) {
  const Signature& first = overloads.front();
  for (const Signature::Param& param : first.params) {
    out << "---@param " << param.name << " " << param.type(registry) << "\n";
  }
  for (TypeDescriber result : first.results) out << "---@return " << result(registry) << "\n";
  // Starts at 1 because overload 0 is the declaration itself; a function with one overload gets no
  // such line.
  for (std::size_t i = 1; i < overloads.size(); ++i) {
    out << "---@overload " << FunType(registry, overloads[i], selfType) << "\n";
  }
  out << "function " << qualifiedName << "(";
  for (std::size_t i = 0; i < first.params.size(); ++i) {
    out << (i > 0 ? ", " : "") << first.params[i].name;
  }
  out << ") end\n";
}

// Spells a signature as a function type. With selfType "A", a parameter x of type number and a
// string result, the text is "fun(self: A, x: number): string". An empty selfType leaves self out.
std::string DefinitionFile::FunType(const Registry& registry, const Signature& signature,
                                    const std::string& selfType) {
  std::string text = "fun(";
  // Tells whether something already stands inside the parentheses, so that the first parameter
  // gets a comma after self but none when it comes first.
  bool any = false;
  if (!selfType.empty()) {
    text += "self: " + selfType;
    any = true;
  }
  for (const Signature::Param& param : signature.params) {
    text += (any ? ", " : "") + param.name + ": " + param.type(registry);
    any = true;
  }
  text += ")";
  // Without results the colon is dropped too, since Results would return an empty string after it.
  if (!signature.results.empty()) text += ": " + Results(registry, signature);
  return text;
}

// Joins the result types with ", " in order, so two results read "number, string".
std::string DefinitionFile::Results(const Registry& registry, const Signature& signature) {
  std::string text;
  for (std::size_t i = 0; i < signature.results.size(); ++i) {
    text += (i > 0 ? ", " : "") + signature.results[i](registry);
  }
  return text;
}

}  // namespace luabind
