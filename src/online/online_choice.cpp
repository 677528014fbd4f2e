/*
 * Turns what the player typed or kept into the server address a run uses, or into playing offline.
 * Both entry points pass an address through AddressOrWhy, which puts the refusal in the player's
 * language, and each then adds where the bad text came from. KeepServerChoice writes the setting
 * that ChosenServer reads when a run brings no choice of its own.
 */
#include "online/online_choice.h"

#include "core/filled.h"
#include "core/tr.h"
#include "online/server_address.h"

namespace korvalin::online {

namespace {

// The address refused in the player's language: NormalServerAddress has one refusal, said in
// English for the tools that share it.
std::optional<std::string> AddressOrWhy(const std::string& text, std::string& why) {
  auto address = NormalServerAddress(text, why);
  if (!address)
    why = Filled(Tr("pas une adresse de serveur (http://… ou https://…) : {1}"), {text});
  return address;
}

}  // namespace

std::optional<std::string> ChosenServer(const std::optional<std::string>& forRun,
                                        const Settings& settings, std::string& why) {
  const std::optional<std::string> typed = forRun ? forRun : settings.Get(kServerSetting);
  // Offline by choice leaves `why` untouched while a bad address fills it, which lets a caller
  // tell the two apart.
  if (!typed || typed->empty() || *typed == "off") return std::nullopt;
  auto address = AddressOrWhy(*typed, why);
  if (!address)
    why = forRun ? Filled(Tr("--server : {1}"), {why})
                 : Filled(Tr("{1} : server : {2}"), {settings.File().string(), why});
  return address;
}

bool KeepServerChoice(const std::string& value, Settings& settings, std::string& said) {
  std::string address = "off";
  if (value != "off") {
    // Checked before anything is stored, so a refused address leaves the kept setting as it was.
    auto normal = AddressOrWhy(value, said);
    if (!normal) {
      said = Filled(Tr("--online : {1}"), {said});
      return false;
    }
    address = *normal;
  }
  if (const std::string failed = settings.Set(kServerSetting, address); !failed.empty()) {
    said = Filled(Tr("le réglage n'est pas gardé : {1}"), {failed});
    return false;
  }
  said = address == "off"
             ? std::string(Tr("jeu en ligne désactivé ; les parties restent sur cet ordinateur"))
             : Filled(Tr("jeu en ligne activé : les parties sont envoyées à {1} (korvalin --online "
                         "off le désactive)"),
                      {address});
  return true;
}

}  // namespace korvalin::online
