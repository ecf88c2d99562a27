/*
 * Wraps one SQLite connection. open() sets how long a statement waits on a lock, and prepare()
 * compiles SQL and binds values by position starting at 1. run() steps a statement once,
 * forEachRow() hands each row to a callback through a Row that reads the same statement, and
 * transaction() wraps a body in BEGIN IMMEDIATE and COMMIT, rolling back on any failure. Every
 * failure after opening goes through failure(), which logs it with the SQL and marks a file that
 * is no database, or a damaged one, as unreadable.
 */
#include "profiles/SQLiteDB.h"

#include "base/Uuid.h"

#include <sqlite3.h>

namespace fw {
namespace {

// A null handle means SQLite could not allocate a connection, so there is no message to ask for.
std::string errorMessage(sqlite3* handle) {
    if (handle == nullptr) {
        return "unknown";
    }
    const char* message = sqlite3_errmsg(handle);
    return message != nullptr ? message : "unknown";
}

// Each alternative of the value goes to the matching sqlite3_bind call; a bind's own result is not
// checked.
void bind(sqlite3_stmt* statement, int index, const SQLiteDB::Value& value) {
    struct Binder {
        sqlite3_stmt* statement;
        int index;
        void operator()(std::int64_t v) const { sqlite3_bind_int64(statement, index, v); }
        void operator()(double v) const { sqlite3_bind_double(statement, index, v); }
        void operator()(const std::string& v) const {
            // SQLite copies the text before the call returns, so the value list may go at once.
            sqlite3_bind_text(statement, index, v.c_str(), -1, SQLITE_TRANSIENT);
        }
        void operator()(SQLiteDB::Null) const { sqlite3_bind_null(statement, index); }
    };
    std::visit(Binder{statement, index}, value);
}

} // namespace

bool SQLiteDB::Row::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// A NULL column gives an empty string, as sqlite3_column_text returns null for it; the length
// comes from sqlite3_column_bytes, so text with embedded zero bytes stays whole.
std::string SQLiteDB::Row::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    if (bytes == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t SQLiteDB::Row::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// Reads column 0 only, for single-value queries where NULL means nothing is stored.
std::optional<std::string> SQLiteDB::optionalText(const Row& row) {
    if (row.isNull(0)) {
        return std::nullopt;
    }
    return row.text(0);
}

void SQLiteDB::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SQLiteDB::Result<std::unique_ptr<SQLiteDB>> SQLiteDB::open(const std::filesystem::path& path, SystemLog& log,
                                                           int busyTimeoutMs) {
    sqlite3* handle = nullptr;
    // sqlite3_open usually returns a handle even when it fails, so it is closed here; closing a
    // null handle does nothing.
    if (sqlite3_open(path.c_str(), &handle) != SQLITE_OK) {
        Failure failure{"cannot open " + path.string() + ": " + errorMessage(handle), false};
        log.write("SQLiteDB: " + failure.message);
        sqlite3_close(handle);
        return tl::unexpected(std::move(failure));
    }
    // Without it a statement fails at once while another process (a backup, the sqlite3 shell) holds the
    // file for a moment.
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    return std::unique_ptr<SQLiteDB>(new SQLiteDB(handle, log));
}

SQLiteDB::~SQLiteDB() {
    sqlite3_close(handle_);
}

SQLiteDB::Result<SQLiteDB::Statement> SQLiteDB::prepare(std::string_view sql,
                                                        const std::vector<Value>& values) {
    const std::string text(sql);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle_, text.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return tl::unexpected(failure("prepare failed for ", sql));
    }
    Statement statement(raw);
    for (std::size_t i = 0; i < values.size(); ++i) {
        bind(statement.get(), static_cast<int>(i + 1), values[i]);
    }
    return statement;
}

SQLiteDB::Result<void> SQLiteDB::run(std::string_view sql, const std::vector<Value>& values) {
    const auto statement = prepare(sql, values);
    if (!statement) {
        return tl::unexpected(statement.error());
    }
    // SQLITE_ROW counts as success, so a statement that yields rows runs only to its first row.
    const int result = sqlite3_step(statement->get());
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        return tl::unexpected(failure("step failed for ", sql));
    }
    return {};
}

SQLiteDB::Result<void> SQLiteDB::forEachRow(std::string_view sql, const std::vector<Value>& values,
                                            const std::function<void(const Row&)>& onRow) {
    const auto statement = prepare(sql, values);
    if (!statement) {
        return tl::unexpected(statement.error());
    }
    // Row only looks at the statement, so what it reads holds for the current step alone and must
    // not outlive the callback.
    const Row row(statement->get());
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement->get())) == SQLITE_ROW) {
        onRow(row);
    }
    // An error partway through stops the loop after the callback has already seen the earlier
    // rows.
    if (result != SQLITE_DONE) {
        return tl::unexpected(failure("step failed for ", sql));
    }
    return {};
}

bool SQLiteDB::fileHasMoved() const {
    int moved = 0;
    return sqlite3_file_control(handle_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// VACUUM INTO writes a full copy to a hidden file beside the target, such as
// /x/.profiles.db.<uuid> for /x/profiles.db. The rename then replaces the target whole or leaves
// it as it was, and the new UUID keeps VACUUM INTO from finding a file already there.
SQLiteDB::Result<void> SQLiteDB::copyTo(const std::filesystem::path& path) {
    const std::filesystem::path staging =
        path.parent_path() / ("." + path.filename().string() + "." + Uuid::random().toString());
    auto copied = run("VACUUM INTO ?", {staging.string()});
    std::error_code error;
    if (copied) {
        std::filesystem::rename(staging, path, error);
        if (error) {
            copied =
                tl::unexpected(Failure{"cannot rename " + staging.string() + ": " + error.message(), false});
        }
    }
    if (!copied) {
        std::filesystem::remove(staging, error);
    }
    return copied;
}

SQLiteDB::Result<void> SQLiteDB::transaction(const std::function<Result<void>()>& body) {
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere makes the body wait
    // (up to the busy timeout) or fail before it runs, not partway through.
    if (auto begun = run("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    auto done = body();
    if (done) {
        done = run("COMMIT");
    }
    if (!done) {
        // A failed COMMIT leaves the transaction open; ROLLBACK ends it either way.
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return done;
}

SQLiteDB::Failure SQLiteDB::failure(std::string_view what, std::string_view subject) const {
    Failure failure{errorMessage(handle_), false};
    // Masking keeps the primary code, so an extended code such as a corrupt virtual table (267)
    // maps to SQLITE_CORRUPT (11) and also counts as unreadable.
    const int code = sqlite3_errcode(handle_) & 0xff;
    failure.unreadable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    log_.write("SQLiteDB: " + std::string(what) + std::string(subject) + ": " + failure.message);
    return failure;
}

} // namespace fw
