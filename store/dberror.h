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
