/*
 * Writes and reads the file record as untagged consecutive fields, so a change to the order in
 * Save needs the same change in Load.
 */
#include "vesk/assets/FileHeader.h"

#include "vesk/assets/FileHelper.h"

namespace vesk {

bool FileHeader::Save(std::ostream* stream) const {
  return FileHelper::WriteString(stream, name) && FileHelper::WriteInt(stream, size) &&
         FileHelper::WriteInt(stream, typeCount);
}

void FileHeader::Load(std::istream* stream) {
  name = FileHelper::ReadString(stream);
  size = FileHelper::ReadInt(stream);
  typeCount = FileHelper::ReadInt(stream);
}

}  // namespace vesk
