/*
 * Reads the language setting on every call and decodes just the chosen literal.
 */
#include "client/update/chosen_text.h"

#include "client/log_config/public_config.h"

QString Util_ChosenText(const char* english, const char* chinese) {
  return QString::fromUtf8(CPublicConfig::getInstance()->getChinese() ? chinese : english);
}
