#pragma once

#include <string>

namespace zep::test {

// Whether rigctl (Hamlib's command-line client, from libhamlib-utils) is on the PATH.
bool rigctlInstalled();

// Runs rigctl once as Hamlib's network client (model 2) against the server on 127.0.0.1:`port`,
// with `commands` split as a shell splits them; what it printed on stdout, and on stderr into
// `errors` when given. A client that has not ended after 20 s is killed.
std::string runRigctl(int port, const std::string& commands, std::string* errors = nullptr);

}  // namespace zep::test
