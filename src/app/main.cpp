// Starts the platform, then the saver.
#include "app/Kestrune.h"
#include "platform/Forms.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    return KestruneMain();
}
