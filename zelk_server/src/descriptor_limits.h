#pragma once

// The table of open descriptors the stand-in lives in: every connection, handshake and
// open file takes one. The common soft limit (1024) is far below what the system lets a
// process have, so the stand-in raises it at start.

namespace zelk::server {

// Raises the soft limit of open descriptors to the hard one and gives the soft limit in
// force afterwards (-1 when the system does not tell it).
int raiseOpenDescriptorLimit();

}  // namespace zelk::server
