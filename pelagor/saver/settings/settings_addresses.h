// The addresses the settings windows open through the desktop. The settings
// movie and the project are data from outside the program: only web pages
// (http, https; an address without a scheme is taken as http), mail addresses
// and the local help file are opened, never another kind of address that a
// desktop handler might run.
#pragma once

#include <QUrl>
#include <optional>
#include <string>

std::optional<QUrl> WebAddressUrl(const std::string& address);
// "mailto:" + the address; nothing for an empty address.
std::optional<QUrl> MailAddressUrl(const std::string& address);
// A web page, or a local file (a Windows-style path is turned into a native one).
std::optional<QUrl> HelpFileUrl(const std::string& help_file);
