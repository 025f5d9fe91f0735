#ifndef CLIENT_FEEDBACK_CLASSROOM_SERVICE_H_
#define CLIENT_FEEDBACK_CLASSROOM_SERVICE_H_

#include <QString>

// The classroom web service that the report dialog asks: the host (with its
// port, when one is given) of the classroom address of config.json. Every
// address is "" when the client starts on its built-in page.
QString ClassroomServiceHost();
// The category list, over plain HTTP.
QString AdviceCategoryListUrl();
// The site whose cookies hold the login, over HTTPS.
QString ClassroomLoginSite();

#endif  // CLIENT_FEEDBACK_CLASSROOM_SERVICE_H_
