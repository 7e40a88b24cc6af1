# A small tree for the layer check's own test: five layers, one of them a
# folder inside another's.
set(TF_LAYERS
  base=base
  model_sub=model/sub
  model=model
  ui=ui
  app=app)
set(TF_TEST_LAYERS journeys=app)
set(TF_TEST_SUPPORT_LAYER base)
