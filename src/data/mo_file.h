#pragma once
// Reading a gettext catalogue (.mo), the file msgfmt makes from po/LANG.po.

#include <optional>
#include <string>
#include <string_view>

#include "core/tr.h"

namespace korvalin {

// The texts of a .mo file's bytes. A file that is not a whole, UTF-8 catalogue gives nothing and
// `why` says what is wrong; plural forms and texts with a context are not used and are skipped.
std::optional<Translations> ParseMoFile(std::string_view bytes, std::string& why);

}  // namespace korvalin
