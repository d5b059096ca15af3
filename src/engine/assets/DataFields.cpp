/*
 * Parses JSON into a tree of Nodes and gives out light views of it. Parse lets nlohmann read the
 * text, then Converter copies the result into a Document, checking asset references and resolving
 * them on the way. A DataFields is a shared pointer to that Document, a raw pointer to one Node
 * and the path leading there; Get and At step down to a child and extend the path. The As methods
 * check the kind and report a mismatch with that path, and the Get methods with a fallback build
 * on them.
 */
#include "engine/assets/DataFields.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/assets/AssetResolver.h"

namespace engine {

// One JSON value. Only the members that belong to its kind are filled; the others keep their
// defaults, which CollectReferences relies on when it walks items and members without asking for
// the kind.
struct DataFields::Node {
  enum class Kind { Null, Bool, Number, Text, Array, Object, Reference };
  Kind kind = Kind::Null;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<std::pair<std::string, Node>> members;
  std::vector<Node> items;
  AssetReference reference;
  int asset = -1;  // index into Document::assets once resolved
};

// Views point straight into root, so the tree must not change once Parse has returned. Each view
// shares ownership of the whole document, so even a view of one small field keeps all of it alive,
// resolved assets included.
struct DataFields::Document {
  Node root;
  std::vector<Ref<Object>> assets;
};

namespace {

using Json = nlohmann::ordered_json;
using Node = DataFields::Node;
using Kind = DataFields::Node::Kind;

constexpr std::string_view kReferenceKey = "$asset";

// The path of the document itself is the empty string, shown as "/". Children append "/" and their
// key or index, so the first item of "children" is "/children/0".
[[noreturn]] void FailAt(const std::string& path, std::string_view reason) {
  throw std::runtime_error("at " + (path.empty() ? std::string("/") : path) + ": " +
                           std::string(reason));
}

class Converter {
 public:
  Converter(DataFields::Document& document, AssetResolver* resolver)
      : document_(document), resolver_(resolver) {}

  void Convert(const Json& json, Node& node, const std::string& path) {
    switch (json.type()) {
      case Json::value_t::boolean:
        node.kind = Kind::Bool;
        node.flag = json.get<bool>();
        break;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float:
        node.kind = Kind::Number;
        // Integers become doubles as well, so whole numbers are exact only up to 2^53; AsInt later
        // checks that a value is whole and fits an int.
        node.number = json.get<double>();
        break;
      case Json::value_t::string:
        node.kind = Kind::Text;
        node.text = json.get<std::string>();
        break;
      case Json::value_t::array:
        node.kind = Kind::Array;
        // Sized up front so that each item is converted in place, without moving finished
        // subtrees.
        node.items.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
          Convert(json[i], node.items[i], path + "/" + std::to_string(i));
        }
        break;
      case Json::value_t::object:
        // The key "$asset" alone turns an object into a reference, whatever else it holds. An
        // ordinary data object therefore cannot have a member of that name.
        if (json.contains(kReferenceKey)) {
          ConvertReference(json, node, path);
        } else {
          ConvertObject(json, node, path);
        }
        break;
      default:
        node.kind = Kind::Null;
        break;
    }
  }

 private:
  void ConvertObject(const Json& json, Node& node, const std::string& path) {
    node.kind = Kind::Object;
    node.members.reserve(json.size());
    // ordered_json keeps the members as the document lists them, which gives Keys and References
    // their order.
    for (const auto& [key, value] : json.items()) {
      node.members.emplace_back(key, Node());
      Convert(value, node.members.back().second, path + "/" + key);
    }
  }

  // Unknown keys and values that are not texts are refused, so a misspelt key fails at parse time
  // instead of being ignored. "$asset" and "type" must be present and not empty; "bundle" may be
  // missing.
  void ConvertReference(const Json& json, Node& node, const std::string& path) {
    node.kind = Kind::Reference;
    for (const auto& [key, value] : json.items()) {
      if (!value.is_string()) FailAt(path + "/" + key, "must be a text");
      const std::string text = value.get<std::string>();
      if (key == kReferenceKey) {
        node.reference.asset = text;
      } else if (key == "bundle") {
        node.reference.bundle = text;
      } else if (key == "type") {
        node.reference.type = text;
      } else {
        FailAt(path + "/" + key,
               "an asset reference holds only \"$asset\", \"bundle\" and \"type\"");
      }
    }
    if (node.reference.asset.empty()) FailAt(path + "/$asset", "must name an asset");
    if (node.reference.type.empty()) FailAt(path + "/type", "must name a type");
    if (resolver_ != nullptr) {
      // The slot is the list's size before the push: the first reference in a document gets 0, the
      // second 1. Two equal references are resolved separately and get a slot each.
      node.asset = static_cast<int>(document_.assets.size());
      document_.assets.push_back(resolver_->Resolve(node.reference));
    }
  }

  DataFields::Document& document_;
  AssetResolver* resolver_;
};

// Goes depth first and adds the node itself when it is a reference. A node has items or members,
// never both, so the order of the two loops does not affect the result.
void CollectReferences(const Node& node, std::vector<AssetReference>& references) {
  if (node.kind == Kind::Reference) references.push_back(node.reference);
  for (const Node& item : node.items) CollectReferences(item, references);
  for (const auto& member : node.members) CollectReferences(member.second, references);
}

}  // namespace

DataFields::DataFields() = default;

DataFields::DataFields(std::shared_ptr<const Document> document, const Node* node, std::string path)
    : document_(std::move(document)), node_(node), path_(std::move(path)) {}

DataFields DataFields::Parse(std::string_view json, AssetResolver* resolver) {
  Json parsed;
  try {
    parsed = Json::parse(json);
  } catch (const Json::exception& e) {
    // nlohmann's exceptions do not derive from std::runtime_error, so they are translated to keep
    // the one error type callers are told to expect.
    throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
  }
  auto document = std::make_shared<Document>();
  Converter(*document, resolver).Convert(parsed, document->root, "");
  // Taken before the call because the order in which arguments are evaluated is not fixed:
  // document could already be moved from when its root is read.
  const Node* root = &document->root;
  return DataFields(std::move(document), root, "");
}

bool DataFields::IsNull() const { return node_ == nullptr || node_->kind == Kind::Null; }
bool DataFields::IsObject() const { return node_ && node_->kind == Kind::Object; }
bool DataFields::IsArray() const { return node_ && node_->kind == Kind::Array; }
bool DataFields::IsText() const { return node_ && node_->kind == Kind::Text; }
bool DataFields::IsNumber() const { return node_ && node_->kind == Kind::Number; }
bool DataFields::IsBool() const { return node_ && node_->kind == Kind::Bool; }
bool DataFields::IsReference() const { return node_ && node_->kind == Kind::Reference; }

std::string DataFields::Path() const { return path_.empty() ? "/" : path_; }

void DataFields::Fail(std::string_view reason) const { FailAt(path_, reason); }

std::vector<std::string> DataFields::Keys() const {
  std::vector<std::string> keys;
  if (!IsObject()) return keys;
  keys.reserve(node_->members.size());
  for (const auto& member : node_->members) keys.push_back(member.first);
  return keys;
}

// A member that is present but null counts as missing, so {"layer": null} gives false.
bool DataFields::Has(std::string_view key) const { return !Get(key).IsNull(); }

// Searches the members one after another. A missing key, or a value that is no object, gives a
// null view that still carries the full path, so a later AsText or AsInt on it can name the place.
// A reference is not an object here, so its "bundle" or "type" is not reachable this way.
DataFields DataFields::Get(std::string_view key) const {
  std::string path = path_ + "/" + std::string(key);
  if (IsObject()) {
    for (const auto& member : node_->members) {
      if (member.first == key) return DataFields(document_, &member.second, std::move(path));
    }
  }
  return DataFields(document_, nullptr, std::move(path));
}

std::size_t DataFields::Count() const { return IsArray() ? node_->items.size() : 0; }

DataFields DataFields::At(std::size_t index) const {
  std::string path = path_ + "/" + std::to_string(index);
  // Count is 0 for anything but an array, so this test also keeps node_ from being used when it is
  // null or of another kind.
  if (index >= Count()) return DataFields(document_, nullptr, std::move(path));
  return DataFields(document_, &node_->items[index], std::move(path));
}

std::string DataFields::AsText() const {
  if (!IsText()) Fail("must be a text");
  return node_->text;
}

double DataFields::AsNumber() const {
  if (!IsNumber()) Fail("must be a number");
  return node_->number;
}

// Goes by value, not spelling: 3.0 gives 3, while 3.5 fails. The kind is tested first because
// node_ may be null, and the range before the cast because converting a double that does not fit
// an int is undefined.
int DataFields::AsInt() const {
  if (!IsNumber() || std::floor(node_->number) != node_->number ||
      node_->number < std::numeric_limits<int>::min() ||
      node_->number > std::numeric_limits<int>::max()) {
    Fail("must be a whole number");
  }
  return static_cast<int>(node_->number);
}

bool DataFields::AsBool() const {
  if (!IsBool()) Fail("must be true or false");
  return node_->flag;
}

// The text "AB" and the list [65, 66] give the same two bytes.
std::vector<std::uint8_t> DataFields::AsBytes() const {
  if (IsText()) return {node_->text.begin(), node_->text.end()};
  if (!IsArray()) Fail("must be a text or a list of byte values");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(Count());
  for (std::size_t i = 0; i < Count(); ++i) {
    DataFields item = At(i);
    // An item that is no number becomes -1 and so fails the range check below, with the item's own
    // path in the message. A fraction such as 1.5 already fails inside AsInt.
    int value = item.IsNumber() ? item.AsInt() : -1;
    if (value < 0 || value > 255) item.Fail("must be a byte value from 0 to 255");
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

// Common to the vector, colour and rectangle readers: checks that the length lies within min and
// max, so callers may index up to min without a check. Any mismatch is reported with the path of
// the list, not of the item, since `what` describes the list as a whole.
std::vector<float> DataFields::Floats(std::size_t min, std::size_t max, const char* what) const {
  if (!IsArray() || Count() < min || Count() > max) Fail(what);
  std::vector<float> values;
  for (const Node& item : node_->items) {
    if (item.kind != Kind::Number) Fail(what);
    values.push_back(static_cast<float>(item.number));
  }
  return values;
}

Vector2 DataFields::AsVector2() const {
  auto v = Floats(2, 2, "must be a list of two numbers [x, y]");
  return {v[0], v[1]};
}

Vector3 DataFields::AsVector3() const {
  auto v = Floats(3, 3, "must be a list of three numbers [x, y, z]");
  return {v[0], v[1], v[2]};
}

Color DataFields::AsColor() const {
  auto v = Floats(3, 4, "must be a list of three or four numbers [r, g, b, a]");
  // Three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
  return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

Rect DataFields::AsRect() const {
  auto v = Floats(4, 4, "must be a list of four numbers [x, y, width, height]");
  return {v[0], v[1], v[2], v[3]};
}

std::vector<std::string> DataFields::AsTexts() const {
  if (!IsArray()) Fail("must be a list of texts");
  std::vector<std::string> texts;
  // Read through At so that an item of the wrong kind is reported with its own index.
  for (std::size_t i = 0; i < Count(); ++i) texts.push_back(At(i).AsText());
  return texts;
}

AssetReference DataFields::AsReference() const {
  if (!IsReference()) Fail("must be an asset reference {\"$asset\": name}");
  return node_->reference;
}

Ref<Object> DataFields::AsAsset() const {
  if (!IsReference()) Fail("must be an asset reference {\"$asset\": name}");
  // The index stays -1 when the document was parsed without a resolver.
  if (node_->asset < 0) return {};
  return document_->assets[static_cast<std::size_t>(node_->asset)];
}

// The fallback, here and in the getters below, stands in for a missing or null member only. A
// member of the wrong kind still throws, so a mistake in the data is not hidden behind a default.
std::string DataFields::GetText(std::string_view key, std::string_view fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? std::string(fallback) : value.AsText();
}

double DataFields::GetNumber(std::string_view key, double fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? fallback : value.AsNumber();
}

int DataFields::GetInt(std::string_view key, int fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? fallback : value.AsInt();
}

bool DataFields::GetBool(std::string_view key, bool fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? fallback : value.AsBool();
}

Vector2 DataFields::GetVector2(std::string_view key, Vector2 fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? fallback : value.AsVector2();
}

Vector3 DataFields::GetVector3(std::string_view key, Vector3 fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? fallback : value.AsVector3();
}

Color DataFields::GetColor(std::string_view key, Color fallback) const {
  DataFields value = Get(key);
  return value.IsNull() ? fallback : value.AsColor();
}

// An empty Ref can mean a missing key, a null or a reference without an asset; call Has or Get to
// tell them apart.
Ref<Object> DataFields::GetAsset(std::string_view key) const {
  DataFields value = Get(key);
  return value.IsNull() ? Ref<Object>() : value.AsAsset();
}

std::vector<AssetReference> DataFields::References() const {
  std::vector<AssetReference> references;
  // A default-constructed view or a missing member has no node and gives an empty list.
  if (node_ != nullptr) CollectReferences(*node_, references);
  return references;
}

}  // namespace engine
