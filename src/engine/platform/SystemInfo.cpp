/*
 * Keeps one shared set of device facts for the whole process, which the getters read and the
 * setters overwrite. The set is built on first use from the field initialisers, with the device
 * identifier hashed from the machine id. Reset builds a fresh set and copies it over the shared
 * one, so start-up and reset take their defaults from the same place. The string getters return
 * references into the shared set, so a held reference shows later changes.
 */
#include "engine/platform/SystemInfo.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/core/FileIo.h"

namespace engine {
namespace {

constexpr int kProcessorCount = 8;
constexpr int kSystemMemoryMegabytes = 4096;
constexpr int kGraphicsMemoryMegabytes = 1024;

// The caller passes the starting value, so one text can give several unrelated hashes; empty text
// returns that value unchanged. Reading bytes as unsigned keeps those above 127 from being
// sign-extended into the high bits.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash) {
  for (unsigned char c : text) {
    hash = (hash ^ c) * 0x100000001b3ULL;
  }
  return hash;
}

// The first line of the machine id file; empty when it cannot be read.
std::string MachineId() {
  try {
    const std::string text = FileIo::ReadText("/etc/machine-id").value_or("");
    // Without a newline, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
  } catch (const std::system_error&) {
    return {};
  }
}

// Stable per machine, like a phone's identifier, but not the machine id itself.
std::string DefaultDeviceIdentifier() {
  std::string machineId = MachineId();
  // Machines without a readable id share this name, and so share one identifier.
  if (machineId.empty()) {
    machineId = "vesk-device";
  }
  // Two zero-padded groups of 16 hex digits make 32 characters, plus the terminator.
  char id[33];
  std::snprintf(id, sizeof id, "%016llx%016llx",
                static_cast<unsigned long long>(Fnv1a(machineId, 0xcbf29ce484222325ULL)),
                static_cast<unsigned long long>(Fnv1a(machineId, 0x84222325cbf29ce4ULL)));
  return id;
}

// The simulated phone: fixed facts so runs are reproducible.
struct SystemInfoState {
  std::string deviceUniqueIdentifier = DefaultDeviceIdentifier();
  std::string deviceModel = "Vesk Virtual Phone";
  std::string operatingSystem = "Android OS 10 / API-29";
  std::string processorType = "ARM64 FP ASIMD AES";
  std::atomic<int> processorCount{kProcessorCount};
  std::atomic<int> systemMemorySize{kSystemMemoryMegabytes};
  std::atomic<int> graphicsMemorySize{kGraphicsMemoryMegabytes};
  std::string graphicsDeviceName = "Vesk Software Rasterizer";
};

SystemInfoState& State() {
  // Built at the first call, so the machine id file is read then and not at program start.
  static SystemInfoState state;
  return state;
}

}  // namespace

const std::string& SystemInfo::DeviceUniqueIdentifier() { return State().deviceUniqueIdentifier; }

void SystemInfo::SetDeviceUniqueIdentifier(std::string_view id) {
  State().deviceUniqueIdentifier = id;
}

const std::string& SystemInfo::DeviceModel() { return State().deviceModel; }

void SystemInfo::SetDeviceModel(std::string_view model) { State().deviceModel = model; }

const std::string& SystemInfo::OperatingSystem() { return State().operatingSystem; }

void SystemInfo::SetOperatingSystem(std::string_view os) { State().operatingSystem = os; }

const std::string& SystemInfo::ProcessorType() { return State().processorType; }

void SystemInfo::SetProcessorType(std::string_view type) { State().processorType = type; }

int SystemInfo::ProcessorCount() { return State().processorCount; }

void SystemInfo::SetProcessorCount(int count) { State().processorCount = count; }

int SystemInfo::SystemMemorySize() { return State().systemMemorySize; }

void SystemInfo::SetSystemMemorySize(int megabytes) { State().systemMemorySize = megabytes; }

int SystemInfo::GraphicsMemorySize() { return State().graphicsMemorySize; }

void SystemInfo::SetGraphicsMemorySize(int megabytes) { State().graphicsMemorySize = megabytes; }

const std::string& SystemInfo::GraphicsDeviceName() { return State().graphicsDeviceName; }

void SystemInfo::SetGraphicsDeviceName(std::string_view name) { State().graphicsDeviceName = name; }

void SystemInfo::Reset() {
  SystemInfoState& state = State();
  // Building the defaults reads the machine id file again.
  const SystemInfoState defaults;
  state.deviceUniqueIdentifier = defaults.deviceUniqueIdentifier;
  state.deviceModel = defaults.deviceModel;
  state.operatingSystem = defaults.operatingSystem;
  state.processorType = defaults.processorType;
  // Atomics cannot be copied from one another, so the plain value is loaded and then stored.
  state.processorCount = defaults.processorCount.load();
  state.systemMemorySize = defaults.systemMemorySize.load();
  state.graphicsMemorySize = defaults.graphicsMemorySize.load();
  state.graphicsDeviceName = defaults.graphicsDeviceName;
}

}  // namespace engine
