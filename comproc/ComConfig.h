#pragma once
// HXCOM's configuration: the login data of the last client login and the settings
// of HXSERVER.INF that the server connections use.

#include <string>

namespace hxcom {

struct ComConfig {
    // Login data: texts that end at a 0 or at their width.
    char group_id[4] = {};
    char user_id[32] = {};
    char password[20] = {};
    char public_key[32] = {};
    char ticket_id[8] = {};
    char ticket_auth[32] = {};

    // Settings ([MAIN] and [SERVER] of HXSERVER.INF).
    std::string share_name;
    std::string com_program;
    std::string main_program;
    std::string server_ip;
    int server_port = 0;
    int main_thread = 0;
    int wait_time = 0;
    std::string lang_type;

    // The language character of the login packets: the first of LANG_TYPE (0 when empty).
    char Language() const { return lang_type.empty() ? '\0' : lang_type[0]; }
};

}  // namespace hxcom
