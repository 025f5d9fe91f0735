#ifndef CLIENT_RESOURCES_CLIENT_RESOURCES_H_
#define CLIENT_RESOURCES_CLIENT_RESOURCES_H_

// Registers the resource sets "skin" (":/imgs/", ":/imgs-2/", ":/icon/") and
// "other" (":/audio/") of the static library. Call once, after the Qt
// application object exists and before any window loads a picture.
void InitClientResources();

#endif  // CLIENT_RESOURCES_CLIENT_RESOURCES_H_
