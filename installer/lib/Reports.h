// The two reports of an installation: a one-way usage event over TCP to the [log] server and an
// HTTP GET to the update host. Neither is shown to the user; both say whether they went out.
#pragma once

#include <string>

#include "comm/util/ClientIdentity.h"

// The whole TCP frame (28-byte header and the envelope) of the installation report.
bool BuildInstallReportFrame(const char (&version)[32], const char* ip, const char* mac, std::string& frame);

// Reads [log] ip and port of the installation folder's config.ini, connects (with a time-out),
// sends the frame and closes. True when every byte was sent.
bool ReportSetupBySocket(const std::string& installFolder, const ClientIdentity& identity);

// The report's address: the update host, the context path and the query, its values encoded.
std::string SetupReportUrl(const ClientIdentity& identity, int userNumber, const char* downloadSource);
// GETs the address, once more when nothing came back. True when an answer came.
bool ReportSetupByHttp(const ClientIdentity& identity, int userNumber, const char* downloadSource);
