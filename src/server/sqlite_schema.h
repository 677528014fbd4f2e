// The SQLite store's tables and its longer queries. docs/server-storage.md explains them.
#pragma once

namespace korvalin::server::sqlite_schema {

// Raised with every change of the tables; a server meeting a higher one refuses to start, a
// lower one is migrated step by step where the database is opened.
inline constexpr int kCurrent = 2;

inline constexpr const char* kTables = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS names (
  name TEXT PRIMARY KEY,
  key_hash TEXT NOT NULL,
  claimed INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS names_by_key ON names (key_hash);
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  hash TEXT NOT NULL UNIQUE,
  key_hash TEXT NOT NULL,
  name TEXT NOT NULL REFERENCES names (name),
  set_id TEXT NOT NULL,
  bytes BLOB NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  score INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 0,
  passes INTEGER NOT NULL DEFAULT 0,
  start_level INTEGER NOT NULL DEFAULT 1,
  ranked INTEGER NOT NULL DEFAULT 0,
  reason TEXT NOT NULL DEFAULT '',
  received INTEGER NOT NULL,
  decided INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  lease_token TEXT,
  lease_worker TEXT NOT NULL DEFAULT '',
  lease_until INTEGER NOT NULL DEFAULT 0,
  last_failure TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS games_pending ON games (id) WHERE status = 'pending';
CREATE INDEX IF NOT EXISTS games_verified ON games (set_id, score) WHERE status = 'verified';
CREATE TABLE IF NOT EXISTS sets (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  author TEXT NOT NULL,
  key_hash TEXT NOT NULL,
  levels INTEGER NOT NULL,
  created INTEGER NOT NULL,
  archive BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS sets_by_name ON sets (name);
CREATE INDEX IF NOT EXISTS sets_newest ON sets (created DESC, id);
-- Each name's best ranked game on each set, kept as verdicts are written: the table reads
-- only the lines it shows.
CREATE TABLE IF NOT EXISTS bests (
  set_id TEXT NOT NULL,
  name TEXT NOT NULL,
  game INTEGER NOT NULL REFERENCES games (id),
  score INTEGER NOT NULL,
  received INTEGER NOT NULL,
  PRIMARY KEY (set_id, name)
);
CREATE INDEX IF NOT EXISTS bests_order ON bests (set_id, score DESC, received, game);
)sql";

inline constexpr const char* kVersion = "SELECT version FROM schema_version";
inline constexpr const char* kSetVersion = "INSERT INTO schema_version (version) VALUES (?)";

// The table: each name's best, best first; ties go to the earlier game.
inline constexpr const char* kBoard = R"sql(
SELECT g.name, g.score, g.level, g.id, g.received FROM bests b JOIN games g ON g.id = b.game
WHERE b.set_id = ? ORDER BY b.score DESC, b.received, b.game LIMIT ?
)sql";

// A game just verified and ranked takes its name's line if it beats the one there.
inline constexpr const char* kOfferBest = R"sql(
INSERT INTO bests (set_id, name, game, score, received)
SELECT set_id, name, id, score, received FROM games WHERE id = ?
ON CONFLICT (set_id, name) DO UPDATE
SET game = excluded.game, score = excluded.score, received = excluded.received
WHERE excluded.score > bests.score OR (excluded.score = bests.score AND
  (excluded.received < bests.received OR
   (excluded.received = bests.received AND excluded.game < bests.game)))
)sql";

// Schema 1 to 2: the bests gathered from the games already decided.
inline constexpr const char* kFillBests = R"sql(
DROP INDEX IF EXISTS games_ranked;
DELETE FROM bests;
INSERT INTO bests (set_id, name, game, score, received)
SELECT set_id, name, id, score, received FROM (
  SELECT set_id, name, id, score, received,
         ROW_NUMBER() OVER (PARTITION BY set_id, name ORDER BY score DESC, received, id) AS nth
  FROM games WHERE status = 'verified' AND ranked = 1) AS ranked_games
WHERE nth = 1;
UPDATE schema_version SET version = 2;
)sql";

#define KORVALIN_SET_COLUMNS                                                           \
  "SELECT s.id, s.name, s.author, s.levels, s.created, "                               \
  "(SELECT COUNT(*) FROM games g WHERE g.set_id = s.id AND g.status = 'verified'), "   \
  "(SELECT COALESCE(MAX(g.score), 0) FROM games g WHERE g.set_id = s.id AND g.status " \
  "= 'verified') FROM sets s "
inline constexpr const char* kOneSet = KORVALIN_SET_COLUMNS "WHERE s.id = ?";
inline constexpr const char* kNewestSets =
    KORVALIN_SET_COLUMNS "ORDER BY s.created DESC, s.id LIMIT ?";
#undef KORVALIN_SET_COLUMNS

}  // namespace korvalin::server::sqlite_schema
