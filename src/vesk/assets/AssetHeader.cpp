/*
 * Writes and reads one asset record as six fields with nothing between them to mark which is
 * which, so Save and Load must change together.
 */
#include "vesk/assets/AssetHeader.h"

#include "vesk/assets/FileHelper.h"

namespace vesk {

bool AssetHeader::Save(std::ostream* stream) const {
  // The chain stops at the first failed write, leaving later fields unwritten.
  return FileHelper::WriteString(stream, fileName) && FileHelper::WriteString(stream, objName) &&
         FileHelper::WriteInt(stream, size) && FileHelper::WriteInt(stream, totalSize) &&
         FileHelper::WriteString(stream, md5) && FileHelper::WriteInt(stream, depCount);
}

void AssetHeader::Load(std::istream* stream) {
  fileName = FileHelper::ReadString(stream);
  objName = FileHelper::ReadString(stream);
  size = FileHelper::ReadInt(stream);
  totalSize = FileHelper::ReadInt(stream);
  md5 = FileHelper::ReadString(stream);
  depCount = FileHelper::ReadInt(stream);
}

}  // namespace vesk
