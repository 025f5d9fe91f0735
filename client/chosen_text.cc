/*
 * Reads the language flag on each call, so text already set stays as it was.
 */
#include "client/chosen_text.h"

#include "client/public_config.h"

QString Util_ChosenText(const char* english, const char* chinese) {
  return QString::fromUtf8(CPublicConfig::getInstance()->getChinese() ? chinese : english);
}
