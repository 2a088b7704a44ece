#pragma once

#include <string>

namespace db {
class Connection;
}

namespace datamod {

// The host of the directory server, a build option.
const char* directoryHost();

// The trusted root certificates of a build made with WMORV_CA_FILE: the file
// of that name beside the running executable (absolute path). Empty for a
// build without them.
std::string trustedRootsFile();

// Gives a connection the program's database account: the user name "ulv" and
// the password that the build compiled in enciphered. The password is
// deciphered here, only to hand it to the connection.
void setAccount(db::Connection& connection);

} // namespace datamod
