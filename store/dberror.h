#pragma once

#include <stdexcept>
#include <string>

// Any SQLite failure: carries SQLite's own message and the statement that failed.
class DbError : public std::runtime_error {
  public:
    DbError(const std::string &message, const std::string &statement)
        : std::runtime_error(statement.empty() ? message : message + "\n" + statement),
          message_(message),
          statement_(statement) {}

    const std::string &Message() const { return message_; }
    const std::string &Statement() const { return statement_; }

  private:
    std::string message_;
    std::string statement_;
};

// The error of a failed SQLite call (rc its result code, message SQLite's words): the words
// and the statement, except where the cause is the file's and not the statement's, which a
// user can act on in plain words alone: a full disk, a file that can not be written.
DbError SqliteFailure(int rc, const std::string &message, const std::string &statement);
