#pragma once

#include <string>
#include <string_view>

namespace vesperon {

// Whether a D-Bus bus answers, asked without libdbus: libdbus waits without limit for a bus that
// accepts the connection and then stays silent, and Qt makes its first connection on the GUI thread.
enum class BusState {
    Answers,      // the bus took part in the authentication handshake
    Silent,       // it accepted the connection but said nothing in time
    Unreachable,  // nothing to connect to (no socket, refused, no address)
    Unknown,      // an address form we do not read (libdbus is left to it)
};

// The address libdbus would use for the system bus: $DBUS_SYSTEM_BUS_ADDRESS or the standard socket.
std::string SystemBusAddress();
// The address of the session bus: $DBUS_SESSION_BUS_ADDRESS, else the socket "bus" of ours in the
// runtime folder (RuntimeDir(): also found from cron or ssh); empty when neither (libdbus may still
// start one through X11).
std::string SessionBusAddress();

// Connects to the first reachable entry of a D-Bus address list ("unix:path=", "unix:abstract=",
// "tcp:host=,port="), begins the authentication and waits at most timeoutMs for the bus's answer.
BusState ProbeBus(std::string_view address, int timeoutMs);

}  // namespace vesperon
