// Reads the server's small JSON answers (a game's status, a table's lines). Whatever the
// server sends is checked as any outside text: a malformed answer is nothing, never a crash.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvalin::online {

struct JsonValue {
  enum class Kind { Null, Bool, Number, Text, List, Object };
  Kind kind = Kind::Null;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;                           // List
  std::vector<std::pair<std::string, JsonValue>> fields;  // Object, in the answer's order

  // The field `name` of an object; nothing for another kind or a missing field.
  const JsonValue* Field(const std::string& name) const;
  // A field that is a whole number, or a text; nothing otherwise.
  std::optional<long long> WholeField(const std::string& name) const;
  std::optional<std::string> TextField(const std::string& name) const;
};

// Nothing for anything but one whole JSON value (blanks around it allowed), nested at most 32
// deep.
std::optional<JsonValue> ReadJson(const std::string& text);

}  // namespace korvalin::online
