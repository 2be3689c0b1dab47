/*
 * A host in plain C that includes every public header. It takes work/a.txt through a check-in and a
 * check-out, and sends a message through each mail link. Its exit code names the step that failed.
 */
#include "huepick.h"
#include "mapigate.h"
#include "postgate.h"
#include "srcgate.h"
#include "veskapi.h"

#include <stdio.h>

static int through_srcgate(void)
{
    static fileinfo file = {.FileName = "a.txt"};
    const int done = VCSETVC(VC_MKS) && VCSETDIRECTORIES("work", "archive") &&
                     VCCHECKIN(&file, 1) && remove("work/a.txt") == 0 && VCCHECKOUT(&file, 1);
    VCTERMINATE();
    return done && file.Success;
}

static int through_postgate(void)
{
    static MsgData message = {.szRecipNameStr = "bob"};
    uint32_t session = 0;
    return !INITVIM() && !CCMOPENSESSION(&session, "ann", NULL, NULL) &&
           !CCMSENDMAIL(0, &message, session) && !CCMCLOSESESSION(session) && !DEINITVIM();
}

static int through_mapigate(void)
{
    uint16_t session = 0;
    return !INITMAPI() && !STARTSESSION(&session, "ann", NULL, 0, 0) &&
           !SENDMAIL(session, "bob", NULL, NULL) && !ENDSESSION(session) && !DEINITMAPI();
}

int main(void)
{
    if (!through_mapigate())
        return 1;
    if (!through_postgate())
        return 2;
    return through_srcgate() ? 0 : 3;
}
