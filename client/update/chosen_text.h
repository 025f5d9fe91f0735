#ifndef CLIENT_CHOSEN_TEXT_H_
#define CLIENT_CHOSEN_TEXT_H_

#include <QString>

// The literal of the interface language (CPublicConfig::getChinese); both
// are UTF-8.
QString Util_ChosenText(const char* english, const char* chinese);

#endif  // CLIENT_CHOSEN_TEXT_H_
