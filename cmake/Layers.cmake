# The layers of the program, lowest first: one static library each, linked to
# the layer below it. A source may include headers of its own layer and of
# lower layers only (cmake/LayerCheck.cmake enforces it, for tests/ too). Each entry is
# <library name>=<folder under src/>. README "Architecture" explains the order.
set(TF_LAYERS
  document_core=document/core         # schema, conversions, jobs and progress, timers, prompt, trash
  audio_rt=audio/rt                   # audio-thread code: no waiting locks, no allocation
  look=look                           # look-and-feel, themes, shared widgets
  document=document                   # settings, transport, view area, playback parameters, label sets
  views_model=views/model             # waveform summaries and marker trees the models fill
  audio=audio                         # engine, device callback, command channel, loaders, export, audio model
  models=models                       # musical data models
  lyrics=lyrics                       # lyric model and files
  library=library                     # playlists, tags, song information models
  stems=stems                         # stems model and separation engine
  analysis=analysis                   # analysis code shared by beats, harmony and sections
  analysis_harmony=analysis/harmony   # tuning, chroma, chords, key
  analysis_sections=analysis/sections # section segmentation
  analysis_beats=analysis/beats       # beat tracking and the analysis controller
  document_song=document/song         # the song document, which activates every model
  views=views                         # work area, waveform view, overview, bar track, marker track base
  markers=markers                     # marker tracks and label editors
  lyrics_ui=lyrics/ui                 # lyric track, dialogs, karaoke window
  library_ui=library/ui               # file browser, playlist and song-info views
  stems_ui=stems/ui                   # mix panel and mixer strips
  analysis_beats_ui=analysis/beats/ui # analyzer panel
  practice=practice                   # control bar, tools and practice panels
  settings=settings                   # settings dialog, device page, update checker
  app=app)                            # application object, main window, commands

# Test folders that mirror no source folder, and the layer each tests; every
# other test folder tests the layer of the same name. The shared fixtures in
# tests/support (their sources) may use what TF_TEST_SUPPORT_LAYER may.
set(TF_TEST_LAYERS
  acceptance=app                      # journeys through the whole application
  harness=document_core               # the test programs' own set-up
  audio/rt/tsan=audio_rt)             # the thread-sanitised real-time program
set(TF_TEST_SUPPORT_LAYER audio_rt)
