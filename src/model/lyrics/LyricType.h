// What a lyric download found: synchronised (LRC) lyrics, plain lyrics,
// nothing, or an error with a message for the user.
#pragma once

enum class LyricType
{
    Error,
    NotFound,
    Plain,
    Synced
};
