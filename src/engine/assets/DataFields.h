#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {

class AssetResolver;

// A read-only view of one value of a JSON document: the fields of data
// assets, of object templates and their components, of scenes and sprites.
// Objects of the form {"$asset": ...} are asset references (see
// AssetReference); they are resolved once, when the document is parsed.
//
// Reading a value as the wrong kind throws std::runtime_error naming where
// it sits in the document ("at /children/0/layer: must be a whole number").
// Copies are cheap and share the document. Main thread only.
class DataFields {
 public:
  DataFields();  // the null value

  // Throws std::runtime_error for text that is not JSON or holds a malformed
  // reference. Without a resolver references stay unresolved.
  static DataFields Parse(std::string_view json, AssetResolver* resolver = nullptr);

  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;
  bool IsText() const;
  bool IsNumber() const;
  bool IsBool() const;
  bool IsReference() const;
  // Where the value sits: "/" for the document, "/children/0" below it.
  std::string Path() const;

  // Objects: member names in document order, and members (null when missing).
  std::vector<std::string> Keys() const;
  bool Has(std::string_view key) const;
  DataFields Get(std::string_view key) const;
  // Arrays: the number of items (0 for anything else) and the items.
  std::size_t Count() const;
  DataFields At(std::size_t index) const;

  std::string AsText() const;
  double AsNumber() const;
  int AsInt() const;  // a whole number within the range of int
  bool AsBool() const;
  // An array of numbers from 0 to 255, or a text's UTF-8 bytes.
  std::vector<std::uint8_t> AsBytes() const;
  Vector2 AsVector2() const;  // [x, y]
  Vector3 AsVector3() const;  // [x, y, z]
  Color AsColor() const;      // [r, g, b] or [r, g, b, a]
  Rect AsRect() const;        // [x, y, width, height]
  std::vector<std::string> AsTexts() const;
  AssetReference AsReference() const;
  // The resolved asset; empty when unresolved, missing or destroyed since.
  Ref<Object> AsAsset() const;

  // A member read with a fallback for a missing key.
  std::string GetText(std::string_view key, std::string_view fallback = {}) const;
  double GetNumber(std::string_view key, double fallback = 0) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  Vector2 GetVector2(std::string_view key, Vector2 fallback = {}) const;
  Vector3 GetVector3(std::string_view key, Vector3 fallback = {}) const;
  Color GetColor(std::string_view key, Color fallback = {}) const;
  Ref<Object> GetAsset(std::string_view key) const;

  // Every reference within this value, in document order.
  std::vector<AssetReference> References() const;
  // Fails with the value's path and `reason`.
  [[noreturn]] void Fail(std::string_view reason) const;

  struct Node;
  struct Document;

 private:
  DataFields(std::shared_ptr<const Document> document, const Node* node, std::string path);
  std::vector<float> Floats(std::size_t min, std::size_t max, const char* what) const;

  std::shared_ptr<const Document> document_;
  const Node* node_ = nullptr;
  std::string path_;
};

}  // namespace engine
