/*
 * Writes and reads one type record as untagged consecutive fields; Save and Load must agree on the
 * order, since nothing in the data marks it.
 */
#include "vesk/assets/TypeHeader.h"

#include "vesk/assets/FileHelper.h"

namespace vesk {

bool TypeHeader::Save(std::ostream* stream) const {
  return FileHelper::WriteString(stream, name) && FileHelper::WriteInt(stream, size) &&
         FileHelper::WriteInt(stream, assetCount);
}

void TypeHeader::Load(std::istream* stream) {
  name = FileHelper::ReadString(stream);
  size = FileHelper::ReadInt(stream);
  assetCount = FileHelper::ReadInt(stream);
}

}  // namespace vesk
