/*
 * Writes and reads one dependency record as four untagged fields in a row, so Save and Load must
 * keep the same order; Save stops at the first failed write.
 */
#include "vesk/assets/DepHeader.h"

#include "vesk/assets/FileHelper.h"

namespace vesk {

bool DepHeader::Save(std::ostream* stream) const {
  return FileHelper::WriteString(stream, fileName) && FileHelper::WriteString(stream, objName) &&
         FileHelper::WriteInt(stream, size) && FileHelper::WriteString(stream, md5);
}

void DepHeader::Load(std::istream* stream) {
  fileName = FileHelper::ReadString(stream);
  objName = FileHelper::ReadString(stream);
  size = FileHelper::ReadInt(stream);
  md5 = FileHelper::ReadString(stream);
}

}  // namespace vesk
