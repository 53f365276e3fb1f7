#include "utils/header.h"

ApiHeaders createApiHeaders(const ApiCredentials &credentials, AuthMode authMode)
{
    QString credential = credentials.publicApiToken;
    if (authMode == AuthMode::teacher && credentials.teacherToken) {
        if (const std::optional<QString> token = credentials.teacherToken()) {
            credential = *token;
        }
    }
    return {
        {"Accept", "application/json"},
        {"Connection", "keep-alive"},
        {"Content-Type", "application/json"},
        {"Authorization", "Bearer " + credential.toUtf8()},
    };
}
