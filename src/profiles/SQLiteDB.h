#pragma once

#include "platform/SystemLog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

// The program's own thin wrapper over one SQLite connection. It knows nothing of profiles: the store
// hands it statement texts and values. Every value is bound as a parameter, never spliced into the text.
// Failures go to the system log as one line and come back to the caller, who decides what a statement
// that did not run means; a failed query never looks like a table without rows. A statement that finds the
// file locked by another process waits for it a few seconds before it fails.
// Main thread only: one connection, no lock, statements never overlap.
class SQLiteDB {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Value = std::variant<std::int64_t, double, std::string, Null>;

    // Why a statement did not run: SQLite's message, and whether the file itself cannot be read as a
    // database (not one at all, or damaged), as opposed to locked, full or out of reach for now.
    struct Failure {
        std::string message;
        bool unreadable = false;
    };
    template <class T> using Result = tl::expected<T, Failure>;

    // How long a statement waits for a lock held by another connection, unless the opener says otherwise.
    static constexpr int defaultBusyTimeoutMs = 3000;

    // One result row; valid only while the row reader runs.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement)
            : statement_(statement) {}
        bool isNull(int column) const;
        // NULL reads as the empty string.
        std::string text(int column) const;
        // SQLite's integer conversion: NULL reads as 0.
        std::int64_t integer(int column) const;

    private:
        sqlite3_stmt* statement_;
    };

    // The row readers of single-column queries.
    static std::optional<std::string> optionalText(const Row& row);
    static std::string text(const Row& row) { return row.text(0); }
    static std::int64_t integer(const Row& row) { return row.integer(0); }

    // Opens the file for reading and writing, creating it when missing; after one system-log line, the
    // failure when SQLite cannot open it.
    static Result<std::unique_ptr<SQLiteDB>> open(const std::filesystem::path& path, SystemLog& log,
                                                  int busyTimeoutMs = defaultBusyTimeoutMs);

    ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Steps the statement once; success when it gave a row or finished.
    Result<void> run(std::string_view sql, const std::vector<Value>& values = {});

    // What the reader returns for each row, in the order SQLite delivers them; a step that fails part way
    // fails the whole query.
    template <class Reader>
    auto query(std::string_view sql, const std::vector<Value>& values, Reader reader)
        -> Result<std::vector<std::invoke_result_t<Reader&, const Row&>>> {
        std::vector<std::invoke_result_t<Reader&, const Row&>> rows;
        if (auto done = forEachRow(sql, values, [&](const Row& row) { rows.push_back(reader(row)); });
            !done) {
            return tl::unexpected(std::move(done.error()));
        }
        return rows;
    }

    // Whether the file this connection opened has been removed, renamed or replaced since: SQLite refuses
    // to write to it then, as nothing would ever read those writes.
    bool fileHasMoved() const;

    // Writes the whole database, as this connection reads it, to a new file at path, whole or not at all: the
    // copy is made under a hidden name beside it and renamed into place.
    Result<void> copyTo(const std::filesystem::path& path);

    // Runs body between BEGIN IMMEDIATE and COMMIT, so that its statements are stored all together or not
    // at all: a failure of body, or of the commit, rolls everything back.
    Result<void> transaction(const std::function<Result<void>()>& body);

private:
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SQLiteDB(sqlite3* handle, SystemLog& log)
        : handle_(handle)
        , log_(log) {}

    Result<Statement> prepare(std::string_view sql, const std::vector<Value>& values);
    Result<void> forEachRow(std::string_view sql, const std::vector<Value>& values,
                            const std::function<void(const Row&)>& onRow);
    // Logs the connection's last error and returns it.
    Failure failure(std::string_view what, std::string_view subject) const;

    sqlite3* handle_;
    SystemLog& log_;
};

} // namespace fw
