#pragma once

namespace vesk {

// Why a start-up fetch or the per-file update failed.
enum EUpdateErrorCode {
  eErrorNone = 0,
  eErrornet = 1,
  eErrorParse = 2,
  eErrorLoad = 3,
  eErrorSave = 4,
  eErrorCancel = 5,
  eErrorTimeout = 6,
  eErrorNoFile = 7,
};

}  // namespace vesk
