#pragma once

#include <string>

class Connection;

// The sample data: a user templet with one user, a product templet with two products, and
// one website for every form of the demo site (quillmate-demo-site), made of the same rows
// that the program's own dialogs write.
namespace sample {

// Where the sample's websites live: the demo site on its default port.
inline constexpr const char *kDemoSite = "http://127.0.0.1:8480";

// Writes the sample rows, all or nothing, into a database that has the schema. site is
// the demo site's address without a trailing "/".
void WriteSampleData(Connection &conn, const std::string &site = kDemoSite);

// A new database file with the schema and the sample rows. Throws DbError when the file
// exists already (nothing is touched) or cannot be written (no file is left behind).
void CreateSampleDatabaseFile(const std::string &path, const std::string &site = kDemoSite);

}  // namespace sample
