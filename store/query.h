#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class Connection;
struct sqlite3_stmt;

// Bytes bound as a BLOB (compressed pages), not as text.
struct SqlBlob {
    std::string bytes;
};

// A value bound to a "?" of a statement. Values are always bound, never pasted into SQL.
using SqlParam = std::variant<std::int64_t, std::string, std::nullptr_t, SqlBlob>;
using SqlParams = std::vector<SqlParam>;

// Owns a prepared statement.
struct StmtDeleter {
    void operator()(sqlite3_stmt *s) const;
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// A query object on a connection: holds at most one open result set. Several Query
// objects on one connection may hold result sets open at the same time (nested loops).
//
//   q.Open("select uid,url from urls where wid=?", {wid});
//   for (; !q.Eof(); q.Next()) use(q.Int("uid"), q.Str(1));
class Query {
  public:
    explicit Query(Connection &conn) : conn_(conn) {}
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    ~Query();

    // Prepares, binds and steps to the first row. Closes what was open before.
    void Open(std::string_view sql, const SqlParams &params = {});
    // Runs a statement that returns no rows. Closes what was open before.
    void Exec(std::string_view sql, const SqlParams &params = {});
    void Close();

    bool Active() const { return current_ != nullptr; }
    bool Eof() const { return eof_; }
    void Next();

    int FieldCount() const;
    int FieldIndex(std::string_view name) const;  // throws when the column is unknown
    bool IsNull(int pos) const;
    std::int64_t Int(int pos) const;
    std::int64_t Int(std::string_view name) const { return Int(FieldIndex(name)); }
    std::string Str(int pos) const;  // a BLOB's bytes too
    std::string Str(std::string_view name) const { return Str(FieldIndex(name)); }

    // The key the database assigned to the last insert on this connection.
    std::int64_t LastInsertId() const;
    // The rows the last statement on this connection changed.
    int Changes() const;

  private:
    sqlite3_stmt *Prepare(std::string_view sql, const SqlParams &params);
    void Step();
    void CheckRow(int pos) const;

    Connection &conn_;
    // Prepared statements kept by their text, reset and re-bound on reuse.
    std::unordered_map<std::string, StmtPtr> cache_;
    sqlite3_stmt *current_ = nullptr;
    std::string currentSql_;
    bool eof_ = true;
};
