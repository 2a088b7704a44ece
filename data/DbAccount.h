#pragma once

#include <string>

namespace db {
class Connection;
}

namespace datamod {

// The host of the directory server, a build option.
const char* directoryHost();

// The trusted root certificates of a build made with WMORV_CA_FILE
// (absolute path): the copy installed in the package's data folder
// (share/wmorv beside the executable's bin/), or, in a build tree, the copy
// beside the executable; the data folder's when neither is there, so that
// the sign-in's refusal names where the file belongs. Empty for a build
// made with WMORV_INSECURE_TLS.
std::string trustedRootsFile();

// False for a build made with WMORV_INSECURE_TLS, whose connections accept
// any certificate or none.
bool verifiesServers();

// Gives a connection the program's database account: the user name "ulv" and
// the password that the build compiled in enciphered. The password is
// deciphered here, only to hand it to the connection.
void setAccount(db::Connection& connection);

} // namespace datamod
