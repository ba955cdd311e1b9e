#pragma once

#include <string>

// Checks of the network settings a user gives, by the rules of the library that uses them.

// "" when libcurl's own parser reads the proxy address (with its user and password, as it
// will be handed over), else why not, without quoting the address.
std::string ProxyAddressProblem(const std::string &address);

// The certificate authorities file that applies when none is chosen: CURL_CA_BUNDLE, else
// SSL_CERT_FILE, as the curl program reads them; "" for the system's trusted roots.
std::string CaFileFromEnvironment();

// "" when the file can be read as a certificate authorities file, else why not, naming it
// without an article ("certificate authorities file F is not a file"), for the caller's
// sentence.
std::string CaFileProblem(const std::string &path);
