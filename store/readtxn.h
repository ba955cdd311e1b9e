#pragma once

class Connection;

// A read transaction around a group of reads: they share one snapshot of the file and take
// its locks once instead of once per statement group. Nothing is meant to be written while
// it is open. End() closes it; on every other way out the destructor rolls it back.
//
//   ReadTransaction snapshot(dm->conn);
//   ... reads ...
//   snapshot.End();
class ReadTransaction {
  public:
    explicit ReadTransaction(Connection &conn);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

    // Ends the transaction; throws DbError when the database refuses.
    void End();

  private:
    Connection &conn_;
    bool open_ = false;
};
