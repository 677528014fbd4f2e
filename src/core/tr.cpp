/*
 * Looks texts up through one process-wide catalogue pointer, which SetLanguage stores without
 * copying the catalogue and both Tr overloads read without a lock.
 */
#include "core/tr.h"

namespace korvalin {

namespace {
const Translations* gLanguage = nullptr;
}

const char* Translations::Find(const char* french) const {
  const auto it = texts.find(french);
  // An empty translation counts as missing; the result points into the catalogue or is the
  // caller's own pointer.
  return it == texts.end() || it->second.empty() ? french : it->second.c_str();
}

std::string Translations::Find(const std::string& french) const {
  const auto it = texts.find(french);
  return it == texts.end() || it->second.empty() ? french : it->second;
}

void SetLanguage(const Translations* language) {
  gLanguage = language;
}

const Translations* CurrentLanguage() {
  return gLanguage;
}

const char* Tr(const char* french) {
  return gLanguage ? gLanguage->Find(french) : french;
}

std::string Tr(const std::string& french) {
  // Returns a string of its own, independent of the catalogue's lifetime.
  return gLanguage ? gLanguage->Find(french) : french;
}

}  // namespace korvalin
