#pragma once

#include "platform/SystemLog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

// The program's own thin wrapper over one SQLite connection. It knows nothing of profiles: the store
// hands it statement texts and values. Every value is bound as a parameter, never spliced into the text.
// Failures go to the system log as one line and the caller goes on with an empty or false result.
// Main thread only: one connection, no lock, statements never overlap.
class SQLiteDB {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Value = std::variant<std::int64_t, double, std::string, Null>;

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

    // Opens the file for reading and writing, creating it when missing. Absent, after one system-log
    // line, when SQLite cannot open it.
    static std::unique_ptr<SQLiteDB> open(const std::filesystem::path& path, SystemLog& log);

    ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Steps the statement once; true when it gave a row or finished.
    bool run(std::string_view sql, const std::vector<Value>& values = {});

    // What the reader returns for each row, in the order SQLite delivers them. A failing step ends the
    // rows without a log line.
    template <class Reader>
    auto query(std::string_view sql, const std::vector<Value>& values, Reader reader)
        -> std::vector<std::invoke_result_t<Reader&, const Row&>> {
        std::vector<std::invoke_result_t<Reader&, const Row&>> rows;
        forEachRow(sql, values, [&](const Row& row) { rows.push_back(reader(row)); });
        return rows;
    }

private:
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SQLiteDB(sqlite3* handle, SystemLog& log)
        : handle_(handle)
        , log_(log) {}

    Statement prepare(std::string_view sql, const std::vector<Value>& values);
    void forEachRow(std::string_view sql, const std::vector<Value>& values,
                    const std::function<void(const Row&)>& onRow);
    void logFailure(std::string_view what, std::string_view subject) const;

    sqlite3* handle_;
    SystemLog& log_;
};

} // namespace fw
