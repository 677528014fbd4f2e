/*
 * Settles which server a run uses and stores the player's lasting choice, passing addresses
 * through NormalServerAddress both when they are kept and when they are read back.
 */
#include "online/online_choice.h"

#include "online/server_address.h"

namespace korvalin::online {

std::optional<std::string> ChosenServer(const std::optional<std::string>& forRun,
                                        const Settings& settings, std::string& why) {
  // forRun wins even when it is "off", so one run can stay offline while the setting names a
  // server.
  const std::optional<std::string> typed = forRun ? forRun : settings.Get(kServerSetting);
  if (!typed || typed->empty() || *typed == "off") return std::nullopt;
  auto address = NormalServerAddress(*typed, why);
  if (!address) why = (forRun ? "--server: " : settings.File().string() + ": server: ") + why;
  return address;
}

bool KeepServerChoice(const std::string& value, Settings& settings, std::string& said) {
  std::string address = "off";
  if (value != "off") {
    auto normal = NormalServerAddress(value, said);
    // Returns before Set is reached, so a bad address leaves the earlier choice in place.
    if (!normal) {
      said = "--online: " + said;
      return false;
    }
    address = *normal;
  }
  if (const std::string failed = settings.Set(kServerSetting, address); !failed.empty()) {
    said = "the setting is not kept: " + failed;
    return false;
  }
  said = address == "off" ? "online play is off; games stay on this computer"
                          : "online play is on: games are sent to " + address +
                                " (korvalin --online off turns it off)";
  return true;
}

}  // namespace korvalin::online
