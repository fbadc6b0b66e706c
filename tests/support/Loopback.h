#pragma once

namespace tessaro::test {

// A port on 127.0.0.1 where nothing listens (bound, then released), for the refused-connection
// paths of the HTTP tests.
int ClosedPort();

}  // namespace tessaro::test
