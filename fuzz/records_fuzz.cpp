// The stored records: level progress and user info as the services keep them in the
// preferences, and a record with every property type. A text that reads as a record must
// write a text that reads as the same record, and writing that again must give the same bytes.
// Through the services, whatever was stored, what they hold after loading is what is stored.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/KelPrefs.h"
#include "core/KelRecordJson.h"
#include "core/LumPrefKeys.h"
#include "level/LumLevelInfoEntity.h"
#include "level/LumLevelInfoService.h"
#include "level/LumUserInfoEntity.h"
#include "level/LumUserInfoService.h"

namespace {

struct EveryType {
  std::int32_t Count = 0;
  float Ratio = 0;
  bool Flag = false;
  std::string Name;
  std::optional<std::string> Nick;

  // Floats by their bits, as NaN never equals itself and -0 equals 0.
  bool operator==(const EveryType& other) const {
    const bool sameRatio =
        std::isnan(Ratio) ? std::isnan(other.Ratio) : std::memcmp(&Ratio, &other.Ratio, sizeof Ratio) == 0;
    return Count == other.Count && sameRatio && Flag == other.Flag && Name == other.Name && Nick == other.Nick;
  }

  static constexpr auto Fields() {
    return KelRecordFields(lb::game::KelField("Count", &EveryType::Count),
                           lb::game::KelField("Ratio", &EveryType::Ratio), lb::game::KelField("Flag", &EveryType::Flag),
                           lb::game::KelField("Name", &EveryType::Name), lb::game::KelField("Nick", &EveryType::Nick));
  }
};

template <lb::game::KelRecord T>
void RoundTrip(std::string_view text) {
  auto first = lb::game::KelRecordJson::Read<T>(text);
  if (first.outcome == lb::game::KelRecordJson::Outcome::Invalid)
    lb::fuzz::Expect(!first.error.empty(), "an invalid record gave no reason");
  if (first.outcome != lb::game::KelRecordJson::Outcome::Record) return;
  const std::string written = lb::game::KelRecordJson::Write(first.record);
  auto second = lb::game::KelRecordJson::Read<T>(written);
  lb::fuzz::Expect(second.outcome == lb::game::KelRecordJson::Outcome::Record,
                   "the written record does not read back (" + second.error + "): " + written);
  lb::fuzz::Expect(second.record == first.record, "the written record reads as another record: " + written);
  lb::fuzz::Expect(lb::game::KelRecordJson::Write(second.record) == written,
                   "writing the read-back record changed the bytes: " + written);
}

// What a service holds once loaded must be what the preferences now store.
template <class Service, class Entity>
void LoadThroughService(std::string_view text, lb::game::LumPrefKeys key, Entity& (Service::*held)()) {
  lb::fuzz::FreshEngine();
  lb::game::KelPrefs::SetString(key, text);
  Service& service = *Service::Instance();
  service.Construct();
  const std::string stored = lb::game::KelPrefs::GetString(key);
  auto reread = lb::game::KelRecordJson::Read<Entity>(stored);
  lb::fuzz::Expect(reread.outcome == lb::game::KelRecordJson::Outcome::Record,
                   "the service left a stored record that does not read: " + stored);
  lb::fuzz::Expect(reread.record == (service.*held)(), "the service holds another record than it stores: " + stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = lb::fuzz::AsText(data, size);
  RoundTrip<lb::game::LumLevelInfoEntity>(text);
  RoundTrip<lb::game::LumUserInfoEntity>(text);
  RoundTrip<EveryType>(text);
  LoadThroughService<lb::game::LumLevelInfoService>(text, lb::game::LumPrefKeys::LevelInfo,
                                                    &lb::game::LumLevelInfoService::LevelInfo);
  LoadThroughService<lb::game::LumUserInfoService>(text, lb::game::LumPrefKeys::UserInfo,
                                                   &lb::game::LumUserInfoService::UserInfo);
  lb::fuzz::FreshEngine();
  return 0;
}
