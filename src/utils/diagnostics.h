#pragma once

#include <QString>

// Replaces bearer credentials and the values of secret keys with a mask, so a diagnostic line can
// never carry them: any key whose name holds token, password, secret or authorization, or e-mail,
// phone or mobile (a teacher's address and number are theirs alone), in any case, in JSON with
// double or single quotes and in key=value text.
QString maskSecrets(const QString &text);

// Sends every log line through maskSecrets before Qt's own handler prints it, until the process ends.
void installMaskingMessageHandler();
