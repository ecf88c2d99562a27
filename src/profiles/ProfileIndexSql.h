/*
 * Holds the SQL texts for the profile index. Its two tables are profiles, with one row per profile
 * id holding its position, enabled flag, content hash and time added, and settings, a key-value
 * store. Both creations use IF NOT EXISTS, so they can run on every open of an existing index.
 */
#pragma once

#include <string_view>

// Every statement the profile store runs against its index, in one place. Values are always bound to the
// "?" parameters, never written into the texts.
namespace fw::ProfileIndexSql {

// content_hash may be NULL. selectIdsWithoutHash finds such rows and updateHash fills them in.
inline constexpr std::string_view createProfiles = "CREATE TABLE IF NOT EXISTS profiles(\n"
                                                   "    id TEXT PRIMARY KEY,\n"
                                                   "    position INTEGER NOT NULL,\n"
                                                   "    enabled INTEGER NOT NULL DEFAULT 1,\n"
                                                   "    content_hash TEXT,\n"
                                                   "    added_at REAL NOT NULL)";
// One row, "ok", for a file that reads as an undamaged database.
inline constexpr std::string_view quickCheck = "PRAGMA quick_check";
inline constexpr std::string_view createSettings =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT)";

inline constexpr std::string_view selectIds = "SELECT id FROM profiles";
inline constexpr std::string_view deleteProfile = "DELETE FROM profiles WHERE id = ?";
// On an empty table this yields one row holding NULL, not zero rows.
inline constexpr std::string_view selectMaxPosition = "SELECT MAX(position) FROM profiles";
// Binds id, position and added_at in that order. enabled is always written as 1.
inline constexpr std::string_view insertProfile =
    "INSERT INTO profiles(id, position, enabled, added_at) VALUES(?,?,1,?)";
// added_at breaks ties between equal positions. selectListing sorts by position alone, so its
// order for ties is left to the database.
inline constexpr std::string_view selectIdsInOrder = "SELECT id FROM profiles ORDER BY position, added_at";
inline constexpr std::string_view updatePosition = "UPDATE profiles SET position = ? WHERE id = ?";
inline constexpr std::string_view selectIdsWithoutHash = "SELECT id FROM profiles WHERE content_hash IS NULL";
inline constexpr std::string_view updateHash = "UPDATE profiles SET content_hash = ? WHERE id = ?";
inline constexpr std::string_view selectIdByHash = "SELECT id FROM profiles WHERE content_hash = ?";
inline constexpr std::string_view selectListing =
    "SELECT id, position, enabled FROM profiles ORDER BY position";
inline constexpr std::string_view updateEnabled = "UPDATE profiles SET enabled = ? WHERE id = ?";
// The new id is bound first, then the old one.
inline constexpr std::string_view updateId = "UPDATE profiles SET id = ? WHERE id = ?";
inline constexpr std::string_view selectSetting = "SELECT value FROM settings WHERE key = ?";
// A key that already exists gets the new value instead of failing on the primary key.
inline constexpr std::string_view upsertSetting =
    "INSERT INTO settings(key, value) VALUES(?,?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

} // namespace fw::ProfileIndexSql
